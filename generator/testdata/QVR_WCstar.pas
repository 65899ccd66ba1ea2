unit QVR_WCstar ;
interface
USES 
classes,QVRBase;
type
{Events: TStar}


{Component Definition: TStar}
TStar = class(TQVRObject)
private
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;

published
end;


implementation
{Component Implementation: TStar}
 constructor TStar.create(Aowner:TComponent);
begin
inherited create(aowner);
end;
 destructor TStar.destroy;
begin
inherited destroy;
end;
 procedure TStar.Execute;
begin
 Outputstream.write('<span>star</span>');
end;


end.
