unit QVR_WCcart ;
interface
USES 
classes,QVRBase;
type
{Events: TCart}


{Component Definition: TCart}
TCart = class(TQVRObject)
private
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;

published
end;


implementation
{Component Implementation: TCart}
 constructor TCart.create(Aowner:TComponent);
begin
inherited create(aowner);
end;
 destructor TCart.destroy;
begin
inherited destroy;
end;
 procedure TCart.Execute;
begin
 Outputstream.write('<span>cart</span>');
end;


end.
