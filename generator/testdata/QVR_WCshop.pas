unit QVR_WCshop ;
interface
USES 
classes,QVRBase;
type
{Events: TGreeting}


{Component Definition: TGreeting}
TGreeting = class(TQVRObject)
private
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;

published
end;

{Events: _QVRMain}


{Component Definition: _QVRMain}
_QVRMain = class(TQVRObject)
private
public
 constructor create(Aowner:TComponent);override;
 destructor destroy;override;
 procedure Execute;

published
end;


implementation
{Component Implementation: TGreeting}
 constructor TGreeting.create(Aowner:TComponent);
begin
inherited create(aowner);
end;
 destructor TGreeting.destroy;
begin
inherited destroy;
end;
 procedure TGreeting.Execute;
begin
 Outputstream.write('Hi');
end;

{Component Implementation: _QVRMain}
 constructor _QVRMain.create(Aowner:TComponent);
begin
inherited create(aowner);
end;
 destructor _QVRMain.destroy;
begin
inherited destroy;
end;
 procedure _QVRMain.Execute;
begin
 Outputstream.write('Bye');
end;


end.
